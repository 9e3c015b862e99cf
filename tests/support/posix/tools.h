// Runs the independent programs that check the files we write.
#pragma once

#include <filesystem>
#include <string>

namespace kovra {

// Runs a shell command and returns its standard output. The test fails if any program of the
// pipeline is missing or fails.
std::string RunTool(const std::string& command);

// A path as one word of a shell command.
std::string Quoted(const std::filesystem::path& path);

// What ExifTool prints of a file's tags, every one with its group, given these options.
std::string ExifToolTags(const std::string& options, const std::filesystem::path& file);

}  // namespace kovra
