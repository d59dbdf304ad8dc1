// Where an identified image came from, as the scan hands it to the rename step.
//
// A loose image is renamed itself and keeps its own extension (or takes its pattern's);
// an image inside a container is renamed by moving the container, which then takes the
// image's name and the container's extension. Only loose images can be the first part of
// a split image.
#pragma once

enum class ImageSource { LOOSE, ZIP_MEMBER, RAR_MEMBER, GZIP, SEVENZIP_MEMBER };

struct ImageOrigin {
    ImageSource source;
    const char* container_ext;  // with its dot; empty for a loose image

    bool in_container() const { return source != ImageSource::LOOSE; }
};

inline constexpr ImageOrigin LOOSE_IMAGE{ImageSource::LOOSE, ""};
inline constexpr ImageOrigin ZIP_MEMBER{ImageSource::ZIP_MEMBER, ".zip"};
inline constexpr ImageOrigin RAR_MEMBER{ImageSource::RAR_MEMBER, ".rar"};
inline constexpr ImageOrigin GZIP_IMAGE{ImageSource::GZIP, ".gz"};
inline constexpr ImageOrigin SEVENZIP_MEMBER{ImageSource::SEVENZIP_MEMBER, ".7z"};
