// The owner of the test executables' precompiled header (tests/CMakeLists.txt): it is only
// built for the header, and does nothing.
int main()
{
    return 0;
}
