// The counts behind file_reader_opens and file_reader_reads, kept by file_reader.cpp and
// added to by each platform's positioned read. Only platform/ includes this header.
#pragma once

namespace platform {

// Counts one read call made of the system (test builds only, ZARN_TEST_SEAMS; the shipped
// program counts nothing).
#ifdef ZARN_TEST_SEAMS
void count_file_read();
#else
inline void count_file_read() {}
#endif

}  // namespace platform
