// Start-up of the shell: the GTK application that creates window "main" when it is activated.
#pragma once

namespace kwintar::app {

// Runs the shell until its last window closes; returns the process exit status.
int run();

}  // namespace kwintar::app
