// Linked into the fuzz targets whose code writes files: the calls that wait
// for the disk return at once. What a target reads back comes from the page
// cache either way, and a wait of milliseconds an input would cut the runs
// to a few dozen inputs a second.
#include <sys/mman.h>
#include <unistd.h>

extern "C" int fsync(int)
{
    return 0;
}

extern "C" int msync(void*, size_t, int)
{
    return 0;
}
