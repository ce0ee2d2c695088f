#pragma once
// The program's "terminate" request: every modal form open is closed as cancelled and no further
// form is shown; the start-up order then ends the process.

namespace morvela::ui {

void requestTermination();
bool terminationRequested();
// The same request, from the system (SIGTERM, SIGINT): the program ends without asking anything
// and leaves the open sale saved for restoring at the next start.
void requestTerminationBySignal();
bool terminationBySignal();
// For tests that run the start-up more than once in one process.
void resetTermination();

}  // namespace morvela::ui
