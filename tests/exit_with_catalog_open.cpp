// tests/exit_with_catalog_open.cpp: a program that opens the catalogue of the
// program folder it is given, reads from it, writes to it, and then returns
// from main with the catalogue still open, as the program does when it is
// ended from outside its main menu. Everything that lives until the process
// ends (the connection, its recordset, the statements kept for use again) is
// torn down by the static destructors; test_catalog_connection checks that
// this ends with exit status 0.
#include "data/catalog_connection.h"
#include "platform/host.h"
#include "platform/types.h"

#include <array>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: exit_with_catalog_open FOLDER\n");
        return 2;
    }
    platform::installHost(nullptr, platform::fromUtf8(argv[1]));
    static std::array<platform::Char, kQueryBufferChars> buffer{};
    static CatalogConnection catalog;
    catalog.queryBuffer = buffer.data();
    if (!openCatalog(catalog)) {
        std::fprintf(stderr, "exit_with_catalog_open: the catalogue does not open\n");
        return 3;
    }
    if (!putStatement(catalog, u"select Bezeichnung from Land order by Bezeichnung")) {
        return 4;
    }
    std::array<platform::Char, 100> value{};
    if (!fetchFirstValue(catalog, value.data(), static_cast<int>(value.size()))) {
        return 5;
    }
    if (executeStatement(catalog, u"DELETE FROM Lesezeichen WHERE id_vinalis = 1")) {
        return 6;
    }
    return 0; // the catalogue stays open
}
