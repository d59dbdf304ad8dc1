#include <archive.h>
#include <expat.h>
#include <stdio.h>

int main(void) {
    struct archive *reader = archive_read_new();
    /* The 7z reader pulls in the LZMA, BZip2 and Deflate decoders. */
    int ok = archive_read_support_format_7zip(reader) == ARCHIVE_OK;
    archive_read_free(reader);
    XML_Parser parser = XML_ParserCreate(NULL);
    ok = ok && parser != NULL;
    XML_ParserFree(parser);
    printf("%s; %s\n", archive_version_details(), XML_ExpatVersion());
    return ok ? 0 : 1;
}
