// installation/catalog_copy.h: the user's copy of the installed catalogue,
// kept up to date with the installation with the user's bookmarks carried
// over (the private program directory's catalogue; program_directory.h).
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace installation {

// Brings folder's copy of the catalogue (schema::kCatalogFileName) up to
// date with the installed file: copies it on the first start, and when the
// installed file is another catalogue than the stamp records, replaces the
// copy by a new copy that holds the old copy's bookmarks. Every failure
// leaves the copy as it was and says why on report. beforeReplace, when
// set, runs just before the new file is renamed over the copy. The caller
// holds the folder's lock.
void updateCatalog(const std::filesystem::path& installed, const std::filesystem::path& folder,
                   const std::function<void()>& beforeReplace, std::ostream& report);

// Whether name is that of a temporary file that this code makes in the
// private folder: base + ".tmp-" + the six letters or digits of mkstemp,
// possibly with the suffix of a journal the engine left beside it.
bool isOwnTemporary(const std::string& name, const std::string& base);

} // namespace installation
