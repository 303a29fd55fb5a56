/* Double-precision particles under pairwise forces that fall off with the square of distance
 * (softened, so no square root is needed), stepped with semi-implicit Euler. */
#include "ordinary_random.h"

#define PARTICLES 48
#define STEPS 6

static double position[PARTICLES][3];
static double velocity[PARTICLES][3];
static double mass[PARTICLES];

unsigned ordinary_particle_double(unsigned seed) {
    unsigned state = ordinary_start(seed);
    for (int i = 0; i < PARTICLES; ++i) {
        for (int k = 0; k < 3; ++k) {
            /* Coordinates start between -10 and 10, and velocities between -0.1 and 0.1. */
            position[i][k] = (double)(int)(ordinary_next(&state) % 20001u) / 1000.0 - 10.0;
            velocity[i][k] = (double)(int)(ordinary_next(&state) % 201u) / 1000.0 - 0.1;
        }
        mass[i] = 1.0 + (double)(ordinary_next(&state) % 100u) / 50.0;
    }
    const double dt = 0.01, softening = 0.05;
    for (int step = 0; step < STEPS; ++step) {
        for (int i = 0; i < PARTICLES; ++i) {
            double ax = 0.0, ay = 0.0, az = 0.0;
            for (int j = 0; j < PARTICLES; ++j) {
                if (j == i) continue;
                double dx = position[j][0] - position[i][0];
                double dy = position[j][1] - position[i][1];
                double dz = position[j][2] - position[i][2];
                /* The softening keeps r2 at 0.05 or more, so two particles at the same point do
                   not cause a division by zero. */
                double r2 = dx * dx + dy * dy + dz * dz + softening;
                /* f multiplies the whole displacement, not a unit vector, so the distance itself
                   is never needed. */
                double f = mass[j] / (r2 * (r2 + 1.0));
                ax += dx * f;
                ay += dy * f;
                az += dz * f;
            }
            /* Velocities can change within this loop because forces read positions only, and those
               stay fixed until every particle is done. */
            velocity[i][0] += ax * dt;
            velocity[i][1] += ay * dt;
            velocity[i][2] += az * dt;
        }
        for (int i = 0; i < PARTICLES; ++i) {
            /* Uses the velocity just updated, which is what makes the step semi-implicit. */
            for (int k = 0; k < 3; ++k) position[i][k] += velocity[i][k] * dt;
        }
    }
    double energy = 0.0;
    for (int i = 0; i < PARTICLES; ++i) {
        double v2 = velocity[i][0] * velocity[i][0] + velocity[i][1] * velocity[i][1] + velocity[i][2] * velocity[i][2];
        energy += 0.5 * mass[i] * v2 + position[i][0] * 1e-3;
    }
    /* Going through int lets a negative energy convert and wrap to unsigned. The scaled value must
       fit in int, so energy has to stay within about 2147 either way. */
    return (unsigned)(int)(energy * 1e6);
}
