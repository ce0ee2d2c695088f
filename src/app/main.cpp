#include <cstdio>

int main()
{
    std::puts("Morvela PDV");
    return 0;
}
