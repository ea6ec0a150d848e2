// Test helper: prints each argument after the program name as "=" and its hexadecimal
// bytes, one per line, then exits with the code in VELMORA_PRINTARGS_EXIT (0 when unset).
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::printf("=");
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(argv[i]); *p; ++p)
            std::printf("%02x", *p);
        std::printf("\n");
    }
    const char* code = std::getenv("VELMORA_PRINTARGS_EXIT");
    return code ? std::atoi(code) : 0;
}
