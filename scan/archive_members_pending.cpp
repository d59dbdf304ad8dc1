// Archive handlers whose readers are not part of the program yet: such archives are
// passed over.
#include "scan/archive_members.h"

void process_rar_archive(RunSettings&, const std::string&, uint32_t) {}
