/* A tokenizer over made-up source text: characters map to classes through a table, a
 * transition table over (state, class) drives the scanner, and a switch on the token kind that
 * ends each token keeps the counts and a hash of identifiers. */
#include "ordinary_random.h"

#define LEXER_BYTES 4096

enum { C_SPACE, C_LETTER, C_DIGIT, C_QUOTE, C_OPERATOR, C_OTHER, C_COUNT };
enum { S_START, S_NAME, S_NUMBER, S_STRING, S_OPERATOR, S_COUNT };

static unsigned char lexer_text[LEXER_BYTES];
static unsigned char lexer_class[256];
static unsigned char lexer_next[S_COUNT][C_COUNT];
static const char lexer_alphabet[] = "  \n\tabcdefghijxyz_0123456789\"+-*/=<>(){};,.#";

/* Has to run before the text is made as well as before scanning, because the text generator looks
   up lexer_class too. */
static void build_tables(void) {
    for (int c = 0; c < 256; ++c) {
        unsigned char k = C_OTHER;
        if (c == ' ' || c == '\n' || c == '\t')
            k = C_SPACE;
        else if ((c >= 'a' && c <= 'z') || c == '_')
            k = C_LETTER;
        else if (c >= '0' && c <= '9')
            k = C_DIGIT;
        else if (c == '"')
            k = C_QUOTE;
        else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '=' || c == '<' || c == '>')
            k = C_OPERATOR;
        lexer_class[c] = k;
    }
    for (int s = 0; s < S_COUNT; ++s) {
        for (int k = 0; k < C_COUNT; ++k) {
            unsigned char next = S_START;
            switch (k) {
                case C_LETTER:
                    /* A letter does not end a number, so "12ab" scans as a single number token. */
                    next = (s == S_NAME || s == S_NUMBER) ? s : S_NAME;
                    break;
                case C_DIGIT:
                    /* A digit inside a name stays part of it, so "x1" is one name. */
                    next = (s == S_NAME) ? S_NAME : S_NUMBER;
                    break;
                case C_QUOTE:
                    /* The closing quote already belongs to S_START, so the string token ends on
                       that character. */
                    next = (s == S_STRING) ? S_START : S_STRING;
                    break;
                case C_OPERATOR:
                    /* Adjacent operators stay in one state, so "+=" counts as one token. */
                    next = S_OPERATOR;
                    break;
                default:
                    next = S_START;
                    break;
            }
            /* Overrides the switch inside a string: everything except a quote, newlines included,
               continues it. */
            if (s == S_STRING && k != C_QUOTE) next = S_STRING;
            lexer_next[s][k] = next;
        }
    }
}

unsigned ordinary_lexer_machine(unsigned seed) {
    unsigned state = ordinary_start(seed);
    build_tables();
    for (int i = 0; i < LEXER_BYTES; ++i) {
        /* The low two bits decide on a run and the bits from 8 up choose the character. The - 1
           below keeps the terminating zero out of the draw. */
        unsigned r = ordinary_next(&state);
        /* Letters and digits come in runs, as in source text. */
        lexer_text[i] = (unsigned char)lexer_alphabet[(r >> 8) % (sizeof(lexer_alphabet) - 1)];
        /* After a letter, three draws in four are replaced by the next character code, so 'c' is
           followed by 'd'. */
        if ((r & 3) != 0 && i > 0 && lexer_class[lexer_text[i - 1]] == C_LETTER) lexer_text[i] = lexer_text[i - 1] + 1;
        /* Wraps the successor of 'z' back to 'a'. Braces drawn from the alphabet also lie above
           'z' and turn into 'a'. */
        if (lexer_text[i] > 'z') lexer_text[i] = 'a';
    }
    /* Slots 0 to 4 count the ends of runs by state, slot 5 sums the low bits of string characters
       and slot 6 combines operator characters by XOR. */
    unsigned counts[S_COUNT + 2] = {1, 2, 3, 4, 5, 6, 7};
    unsigned name_hash = 5381, number = 0, numbers = 0;
    /* Set once, outside the pass loop, so a token still open at the end of the text carries on
       into the next pass. */
    int scanning = S_START;
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < LEXER_BYTES; ++i) {
            unsigned char c = lexer_text[i];
            int next = lexer_next[scanning][lexer_class[c]];
            /* A token ends only when the state changes, and c is then the first character after
               it. The switch therefore goes by the old state, while the one below handles c under
               the new state. */
            if (next != scanning) {
                switch (scanning) {
                    case S_NAME:
                        counts[1] += 1;
                        name_hash = name_hash * 33u + (unsigned)i;
                        break;
                    case S_NUMBER:
                        counts[2] += 1;
                        numbers += number;
                        /* Without this reset the next number would continue from the digits of
                           this one. */
                        number = 0;
                        break;
                    case S_STRING:
                        counts[3] += 1;
                        break;
                    case S_OPERATOR:
                        counts[4] += 1;
                        break;
                    default:
                        counts[0] += (c == '\n') ? 2 : 1;
                        break;
                }
            }
            switch (next) {
                case S_NAME:
                    name_hash ^= c;
                    break;
                case S_NUMBER:
                    number = number * 10u + (unsigned)(c - '0');
                    break;
                case S_STRING:
                    /* The opening quote passes through here too, but its code, 34, is even and
                       adds nothing. */
                    counts[5] += c & 1;
                    break;
                case S_OPERATOR:
                    counts[6] ^= c;
                    break;
                default:
                    break;
            }
            scanning = next;
        }
    }
    unsigned sum = name_hash ^ numbers;
    for (int i = 0; i < S_COUNT + 2; ++i) sum = sum * 131u + counts[i];
    return sum;
}
