/* The floor of a `rename --torrentzip` run over a folder of loose images: the least work any
 * program needs to pack each one safely. For every regular file of the current folder:
 * read it whole, CRC-32 it, raw-deflate it at the TorrentZip settings (level 9, window bits
 * 15, memory level 8, default strategy, one call), write the deflated bytes to a new file
 * "<name>.z", flush it to the device, close it, and remove the source. No ZIP headers,
 * no name shaping, no table, no read-back: everything ZarnMSX1 does beyond this is what
 * the ratio measures.
 *
 *     cc -O2 -o torrentzip_floor torrentzip_floor.c -lz && (cd FOLDER && torrentzip_floor)
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

static int pack_one(const char *name, unsigned char **in, size_t *in_room, unsigned char **out, size_t *out_room)
{
    struct stat st;
    int fd = open(name, O_RDONLY);
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        return 0;
    }
    size_t size = (size_t)st.st_size;
    if (size > *in_room) {
        *in = realloc(*in, size);
        *in_room = size;
    }
    if (read(fd, *in, size) != (ssize_t)size) {
        close(fd);
        return 1;
    }
    close(fd);
    volatile uLong crc = crc32(0L, *in, (uInt)size);
    (void)crc;

    z_stream z;
    memset(&z, 0, sizeof z);
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 1;
    size_t bound = deflateBound(&z, (uLong)size);
    if (bound > *out_room) {
        *out = realloc(*out, bound);
        *out_room = bound;
    }
    z.next_in = *in;
    z.avail_in = (uInt)size;
    z.next_out = *out;
    z.avail_out = (uInt)bound;
    int result = deflate(&z, Z_FINISH);
    size_t packed = z.total_out;
    deflateEnd(&z);
    if (result != Z_STREAM_END) return 1;

    char target[4096];
    snprintf(target, sizeof target, "%s.z", name);
    int wfd = open(target, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (wfd < 0) return 1;
    int bad = write(wfd, *out, packed) != (ssize_t)packed || fsync(wfd) != 0;
    bad |= close(wfd) != 0;
    if (bad) return 1;
    return unlink(name) != 0;
}

int main(void)
{
    DIR *dir = opendir(".");
    if (!dir) return 1;
    /* Names first: the folder changes while it is packed. */
    size_t count = 0, room = 1024;
    char **names = malloc(room * sizeof *names);
    struct dirent *e;
    while ((e = readdir(dir)) != NULL) {
        if (e->d_name[0] == '.') continue;
        if (count == room) names = realloc(names, (room *= 2) * sizeof *names);
        names[count++] = strdup(e->d_name);
    }
    closedir(dir);
    unsigned char *in = NULL, *out = NULL;
    size_t in_room = 0, out_room = 0;
    int failures = 0;
    for (size_t i = 0; i < count; ++i) {
        failures += pack_one(names[i], &in, &in_room, &out, &out_room);
        free(names[i]);
    }
    free(names);
    free(in);
    free(out);
    return failures != 0;
}
