#include "scan/process_file.h"

#include "run/messages.h"
#include "run/run_settings.h"
#include "platform/file_reader.h"
#include "scan/archive_members.h"
#include "scan/extension_filter.h"
#include "scan/identify.h"
#include "reports/report_rows.h"

void process_loose_file(RunSettings& rs, const std::string& name, ListedSize listed)
{
    if (!match_extension_list(rs.extension_list, name)) {
        return;
    }
    // Opened before the size is judged: a file that does not open (a dangling link is
    // listed with size 0) is reported as such, not as an image of the wrong size.
    platform::FileReader file;
    if (!file.open(name)) {
        emit_message(rs, "Cannot open %s\n", name.c_str());
        report_unreadable(rs, name, listed.of(name), "cannot open");
        return;
    }
    uint32_t size = listed.of(file);
    if (!prepare_image_buffer(rs, size, name)) {
        return;
    }
    // A file that shrank since it was listed is taken with what could be read.
    uint32_t read = static_cast<uint32_t>(file.read(rs.rom_buffer.bytes.get(), size));
    file.close();
    identify_image(rs, StoredCrc{}, read, name, LOOSE_IMAGE);
}

void process_file(RunSettings& rs, const std::string& name, ListedSize size)
{
    if (match_extension_list(".zip", name)) {
        process_zip_archive(rs, name, size);
    } else if (match_extension_list(".rar", name)) {
        process_rar_archive(rs, name, size);
    } else if (match_extension_list(".gz", name)) {
        process_gz_file(rs, name, size);
#if ZARN_7Z
    } else if (match_extension_list(".7z", name)) {
        process_sevenzip_archive(rs, name, size);
#endif
    } else {
        process_loose_file(rs, name, size);
    }
}
