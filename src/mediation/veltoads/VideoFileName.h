#pragma once
// Names and places of cached campaign videos. Server data never reaches
// outside the cache: a video address must be http or https, the file name it
// yields must be a plain name, and a cached path counts only when it lies
// directly inside its campaign's folder.

#include <filesystem>
#include <string>
#include <string_view>

namespace mediation::veltoads {

// The file name of a video address or local path: an address's path part
// (query and fragment dropped, escapes decoded), a local absolute path as it
// is; then the text after the last '/'. Empty when there is none.
std::string GetFileName(std::string_view path);

// Empty when `name` may name a file in a campaign folder; otherwise why not
// (empty, "." or "..", a separator, NUL or another control character, a
// leading '.', which temporary files use, or more than 255 bytes).
std::string FileNameRefusal(std::string_view name);

// Empty when a server's video address may be downloaded into the cache.
std::string VideoUrlRefusal(std::string_view url);

// True for an absolute path that lies directly inside `folder` under a plain
// file name and is not a symbolic link.
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

} // namespace mediation::veltoads
