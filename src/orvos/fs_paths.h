#pragma once
// Paths of the simulated disk: drive C only, backslashes, compared without case through their keys.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/catalog.h"

namespace orv::orvos {

/// Lower case for comparing names: ASCII and the accented Latin letters (Latin-1 and Extended-A).
std::string lowerText(std::string_view s);
/// Upper case of ASCII and Latin-1 letters.
std::string upperText(std::string_view s);
/// The key of a path: lower case, one trailing backslash dropped when longer than "c:\".
std::string pathKey(std::string_view path);
/// Whether `path` is `base` or lies under it (by key).
bool isUnder(std::string_view path, std::string_view base);
/// The parent of a path; none for the root.
std::optional<std::string> parentPath(std::string_view path);
/// The last element ("C:" for the root).
std::string pathName(std::string_view path);
std::string joinPath(std::string_view folder, std::string_view name);
/// The elements after the drive.
std::vector<std::string> pathElements(std::string_view path);
bool hasReservedCharacter(std::string_view name);
/// Non-empty after trimming, not "." or "..", no reserved character.
bool isValidName(std::string_view name);

/// The localized word for the user of a PC without a signed-in account.
std::string userWord(i18n::Lang lang);
/// A path under the folder of any language's user word is read as the folder of `lang`'s word.
std::string mapUserFolder(std::string_view path, i18n::Lang lang);

/// A typed path resolved from the current folder; none for another drive or a UNC path.
std::optional<std::string> resolvePath(std::string_view current, std::string_view typed,
                                       const std::optional<std::string>& user = std::nullopt);

}  // namespace orv::orvos
