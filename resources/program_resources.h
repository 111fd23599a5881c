// resources/program_resources.h: the program's templates and string table,
// as the program installs them on the platform (platform::installResources).
#pragma once

#include "platform/resources.h"

#include <span>

namespace resources {

// Every dialog template, in id order (resources/templates.cpp).
std::span<const platform::DialogTemplate> programTemplates();
// The string table, in id order (resources/strings.cpp).
std::span<const platform::StringResource> programStrings();
// The names a screen reader gives controls without a text or label of their
// own (resources/templates.cpp).
std::span<const platform::ControlName> programControlNames();
// All of them, for platform::installResources.
platform::ProgramResources programResources();

} // namespace resources
