/*
 * Runs command lines in bash and collects what they print, quoting paths so that they survive the
 * shell.
 */
#include "support/posix/tools.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace kovra {
namespace {

std::string ShellWord(const std::string& text) {
  std::string word = "'";
  // Nothing can be escaped within single quotes, so a quote closes the word, adds an escaped quote
  // and opens it again: it's becomes 'it'\''s'.
  for (const char c : text) word += c == '\'' ? "'\\''" : std::string(1, c);
  return word + "'";
}

}  // namespace

std::string RunTool(const std::string& command) {
  // popen starts sh, which need not know pipefail, so the whole command is handed to bash as one
  // word.
  FILE* pipe = popen(("bash -e -o pipefail -c " + ShellWord(command)).c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot start: " + command);

  std::string output;
  std::array<char, 4096> buffer;
  while (const size_t count = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), count);
  }
  // The failure does not end the test, and the caller still gets the output so far.
  if (pclose(pipe) != 0) ADD_FAILURE() << "failed: " << command;
  return output;
}

std::string Quoted(const std::filesystem::path& path) { return ShellWord(path.string()); }

std::string ExifToolTags(const std::string& options, const std::filesystem::path& file) {
  return RunTool("exiftool -a -G1 -s " + options + " " + Quoted(file));
}

}  // namespace kovra
