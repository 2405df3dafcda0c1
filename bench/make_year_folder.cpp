// Writes a data folder holding a year of heavy use into the folder named by the argument, for
// measuring the application's start on it (bench/measure-app).
#include "bench/support/YearOfUse.h"
#include "core/storage/DataDirectory.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        quillmere::DataDirectory::prepare(argv[1]);
        quillmere::bench::YearOfUse::build(argv[1], quillmere::bench::YearOfUse::sharedDays());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
