/* The limit of the start-up benchmark: a program that loads libsqlite3 with
   dlopen, asks its version and exits. */
#include <dlfcn.h>
#include <stdio.h>

int main(void) {
    void* h = dlopen("libsqlite3.so.0", RTLD_NOW);
    if (!h) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    const char* (*version)(void) = (const char* (*)(void))dlsym(h, "sqlite3_libversion");
    printf("%s\n", version ? version() : "?");
    return 0;
}
