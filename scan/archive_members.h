// Handlers of the archive files the walk finds: each lists the images inside and hands
// them to identify_image. `name` is a bare file name in the current directory, `size` its
// listed size.
#pragma once

#include <cstdint>
#include <string>

struct RunSettings;

void process_zip_archive(RunSettings& rs, const std::string& name, uint32_t size);
void process_rar_archive(RunSettings& rs, const std::string& name, uint32_t size);
void process_gz_file(RunSettings& rs, const std::string& name, uint32_t size);
