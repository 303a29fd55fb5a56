/* The provider mod: one function that the test mod imports by name. */
int provider_twice(int value) { return value * 2 + 1; }
