/*
 * Reads the version block as PATH=VALUE text. Load fetches resource VERSION 1 and hands it to
 * Parse, which keeps the pairs in order. QueryValue finds a path by case-insensitive comparison;
 * QueryString builds a StringFileInfo path from a translation; Translations decodes the
 * hexadecimal language and code-page list.
 */
#include "app/version_block.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace ordwell {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Strings of different lengths never match; each byte is lowered separately.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) {
                      return std::tolower(x) == std::tolower(y);
                    });
}

// One hexadecimal word of at most four digits.
std::optional<uint16_t> HexWord(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  uint16_t value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // from_chars takes no "0x" prefix, so "0x09" stops at 'x' and is rejected.
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<VersionBlock> VersionBlock::Parse(std::string_view text) {
  VersionBlock block;
  while (!text.empty()) {
    const size_t lineEnd = text.find('\n');
    // Lines may end in LF or CRLF, and a last line without a newline is still read.
    std::string_view line = text.substr(0, lineEnd);
    text = lineEnd == std::string_view::npos ? std::string_view()
                                             : text.substr(lineEnd + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    // The key ends at the first '=', so a value may contain more. Duplicate paths are all kept,
    // and QueryValue returns the first.
    block.values_.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return block;
}

std::optional<VersionBlock> VersionBlock::Load(Resources& resources) {
  const auto bytes = resources.Find(kVersionResourceType, kVersionResourceId);
  if (!bytes) return std::nullopt;
  return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()),
                                bytes->size()));
}

std::optional<std::string> VersionBlock::QueryValue(
    std::string_view path) const {
  for (const auto& [key, value] : values_)
    if (SameIgnoringCase(key, path)) return value;
  return std::nullopt;
}

std::optional<std::string> VersionBlock::QueryString(
    const Translation& translation, std::string_view name) const {
  char folder[32];
  // Lowercase, zero-padded hex: language 0x0409 with code page 0x04b0 gives
  // "\StringFileInfo\040904b0\". Matching ignores case, so uppercase paths in the block still
  // match.
  std::snprintf(folder, sizeof folder, "\\StringFileInfo\\%04x%04x\\",
                translation.language, translation.codePage);
  return QueryValue(folder + std::string(name));
}

std::vector<Translation> VersionBlock::Translations() const {
  const auto list = QueryValue("\\VarFileInfo\\Translation");
  if (!list) return {};
  std::vector<uint16_t> words;
  std::string_view rest = *list;
  while (!rest.empty()) {
    // Words are separated by one or more spaces: "0409 04b0" becomes one Translation {0x0409,
    // 0x04b0}.
    const size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const size_t end = std::min(rest.find(' '), rest.size());
    const auto word = HexWord(rest.substr(0, end));
    if (!word) return {};
    words.push_back(*word);
    rest.remove_prefix(end);
  }
  // An odd count leaves a language without its code page, so the whole table is rejected.
  if (words.size() % 2 != 0) return {};
  std::vector<Translation> table;
  for (size_t i = 0; i < words.size(); i += 2)
    table.push_back({words[i], words[i + 1]});
  return table;
}

}  // namespace ordwell
