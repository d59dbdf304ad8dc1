// Output that waits for its turn.
//
// An image whose SHA-1 a second thread is computing (--verify in runs that change no file)
// has its lines written once the digest is in, while the walk reads the next image. Those
// lines must still come before anything the run writes after the image, in every output:
// so every write of the walk (messages, plan lines, report rows, scan lines) first writes
// what is pending, and so does the walk before it leaves a directory, since the lines name
// files relative to it.
#pragma once

struct ConsoleState;

// Writes what is pending, if anything; the pending work is forgotten first, so that what
// it writes itself goes straight out.
void write_pending_output(ConsoleState& console);
