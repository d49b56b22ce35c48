/* Preload shim for the latency run where the kernel has no netem: every
 * send to the database server's port waits RENDALIA_RETARDO_US microseconds
 * first (1000 by default), so each round trip of the client costs that much
 * more, as a network link of that round trip would. Only the client's sends
 * are delayed (the server's answers are not); a round trip starts with one.
 *   RENDALIA_RETARDO_PUERTO  the server's TCP port (required)
 *   RENDALIA_RETARDO_US      the delay per send, in microseconds */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

static int puerto = -1;
static long retardo = 1000;

static void leer(void) {
    if (puerto != -1) return;
    const char* p = getenv("RENDALIA_RETARDO_PUERTO");
    const char* r = getenv("RENDALIA_RETARDO_US");
    puerto = p ? atoi(p) : 0;
    if (r) retardo = atol(r);
}

/* Whether the socket is connected to the server's port. */
static int alServidor(int fd) {
    leer();
    if (puerto <= 0) return 0;
    struct sockaddr_storage d;
    socklen_t n = sizeof d;
    if (getpeername(fd, (struct sockaddr*)&d, &n) != 0) return 0;
    if (d.ss_family == AF_INET) return ntohs(((struct sockaddr_in*)&d)->sin_port) == puerto;
    if (d.ss_family == AF_INET6) return ntohs(((struct sockaddr_in6*)&d)->sin6_port) == puerto;
    return 0;
}

/* A sleep overshoots by a few hundred microseconds on a busy machine: it
 * sleeps short of the deadline and spins the rest, so each round trip costs
 * the delay asked for and not a third more. */
static void esperar(void) {
    struct timespec ahora, fin;
    clock_gettime(CLOCK_MONOTONIC, &fin);
    fin.tv_nsec += retardo * 1000;
    fin.tv_sec += fin.tv_nsec / 1000000000;
    fin.tv_nsec %= 1000000000;
    if (retardo > 400) {
        struct timespec t = {(retardo - 400) / 1000000, ((retardo - 400) % 1000000) * 1000};
        while (nanosleep(&t, &t) != 0) {
        }
    }
    do {
        clock_gettime(CLOCK_MONOTONIC, &ahora);
    } while (ahora.tv_sec < fin.tv_sec || (ahora.tv_sec == fin.tv_sec && ahora.tv_nsec < fin.tv_nsec));
}

ssize_t send(int fd, const void* b, size_t n, int f) {
    static ssize_t (*real)(int, const void*, size_t, int);
    if (!real) real = (ssize_t(*)(int, const void*, size_t, int))dlsym(RTLD_NEXT, "send");
    if (alServidor(fd)) esperar();
    return real(fd, b, n, f);
}

ssize_t sendmsg(int fd, const struct msghdr* m, int f) {
    static ssize_t (*real)(int, const struct msghdr*, int);
    if (!real) real = (ssize_t(*)(int, const struct msghdr*, int))dlsym(RTLD_NEXT, "sendmsg");
    if (alServidor(fd)) esperar();
    return real(fd, m, f);
}
