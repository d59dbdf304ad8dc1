// Where an identified image came from, as the scan hands it to the rename step and to the
// collection report.
//
// A loose image is renamed itself and keeps its own extension (or takes its pattern's);
// an image inside a container is renamed by moving the container, which then takes the
// image's name and the container's extension. Only loose images can be the first part of
// a split image.
#pragma once

#include <string_view>

enum class ImageSource { LOOSE, ZIP_MEMBER, RAR_MEMBER, GZIP, SEVENZIP_MEMBER };

struct ImageOrigin {
    ImageSource source;
    const char* container_ext;  // with its dot; empty for a loose image
    // The member's name inside a ZIP, RAR or 7z archive, as its directory gives it; empty
    // for a loose or gzip file. It views the archive reader's record of the member, which
    // lives as long as the image is handed on.
    std::string_view member = {};
    // --torrentzip: the ZIP holding the image is already in TorrentZip form (rename runs),
    // and the form's verdict for the report's torrentzip column (list and scan runs: "yes"
    // or "no: <why>"; empty where the form was not judged).
    bool in_torrentzip_form = false;
    std::string_view torrentzip_verdict = {};

    bool in_container() const { return source != ImageSource::LOOSE; }
};

inline constexpr ImageOrigin LOOSE_IMAGE{ImageSource::LOOSE, ""};
inline constexpr ImageOrigin ZIP_MEMBER{ImageSource::ZIP_MEMBER, ".zip"};
inline constexpr ImageOrigin RAR_MEMBER{ImageSource::RAR_MEMBER, ".rar"};
inline constexpr ImageOrigin GZIP_IMAGE{ImageSource::GZIP, ".gz"};
inline constexpr ImageOrigin SEVENZIP_MEMBER{ImageSource::SEVENZIP_MEMBER, ".7z"};
