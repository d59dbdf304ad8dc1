#include "romdata/have_state.h"

#include "app/run_settings.h"
#include "romdata/known_rom_table.h"

bool load_have_state(RunSettings& rs)
{
    parse_known_crcs(rs);
    return true;
}
