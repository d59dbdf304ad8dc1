// What the user has of the built-in table, across runs.
#pragma once

struct RunSettings;

// Clears both counters of every entry, parses the table's CRCs and marks what earlier
// runs recorded. Answers true (the state is always usable).
bool load_have_state(RunSettings& rs);
