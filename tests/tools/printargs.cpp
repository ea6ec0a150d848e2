// Test helper: prints each argument after the program name as "=" and its hexadecimal
// bytes, one per line; for an argument "--entrega-fd=<n>" it then prints "+" and the
// hexadecimal bytes read from descriptor <n> until its end. Exits with the code in
// VELMORA_PRINTARGS_EXIT (0 when unset).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::printf("=");
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(argv[i]); *p; ++p)
            std::printf("%02x", *p);
        std::printf("\n");
        const char* marker = "--entrega-fd=";
        if (std::strncmp(argv[i], marker, std::strlen(marker)) == 0) {
            const int fd = std::atoi(argv[i] + std::strlen(marker));
            std::printf("+");
            unsigned char buf[256];
            ssize_t n;
            while ((n = read(fd, buf, sizeof buf)) > 0)
                for (ssize_t k = 0; k < n; ++k)
                    std::printf("%02x", buf[k]);
            std::printf("\n");
        }
    }
    const char* code = std::getenv("VELMORA_PRINTARGS_EXIT");
    return code ? std::atoi(code) : 0;
}
