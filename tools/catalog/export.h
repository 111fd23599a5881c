// tools/catalog/export.h: turning a catalogue file back into its source.
#pragma once

#include "model.h"

#include <filesystem>
#include <string>

namespace catalog {

// Reads the rows of a catalogue file made by this tool (or by the program,
// which adds bookmarks) and gives them back in clear form: descriptions
// unscrambled, vintage codes turned into years. Rows come in key order
// (countries in the order they were stored). False with a German message
// when the file is no such catalogue, or when a value could not be written
// as source and built again to the same value (a flag other than 0 or 1, a
// quality code outside 0 to 8, a year code of 255 or more, a text that is
// not valid Unicode).
bool readCatalog(const std::filesystem::path& file, CatalogData& data, std::string& error);

// Writes the rows as a source folder: laender/laender.json,
// regionen/regionen.json, weine/<country code>.json (one file per country,
// entries by ID), rebsorten/rebsorten.json and lesezeichen/lesezeichen.json.
// `folder` must not exist or be an empty folder; it is written whole into a
// temporary folder beside it and renamed into place, so a failure leaves no
// half-written source. Keys that hold their default value are left out.
// False with a German message on failure.
bool writeSource(const CatalogData& data, const std::filesystem::path& folder, std::string& error);

} // namespace catalog
