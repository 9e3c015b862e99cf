// Where tests find their files and put their own, in every build and wherever the checkout lies.
#pragma once

#include <filesystem>

namespace kovra {

// A file that a script in tests/fixtures made: "tiff/x.tif" is x.tif of tiff.sh. Throws if absent.
std::filesystem::path FixturePath(const std::filesystem::path& name);

// A committed file of the checkout, such as README.md. Throws if absent.
std::filesystem::path CheckoutPath(const std::filesystem::path& name);

// A committed file in tests/data. Throws if absent.
std::filesystem::path DataPath(const std::filesystem::path& name);

// A file beside the test program, such as Kovra.dll or a test DLL. Throws if absent.
std::filesystem::path BinaryPath(const std::filesystem::path& name);

// A name in a folder that belongs to this process and is removed when it exits.
std::filesystem::path ScratchPath(const std::filesystem::path& name);

}  // namespace kovra
