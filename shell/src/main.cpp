// Entry point of the Kwintar desktop shell.
#include "app/application.h"

int main(int argc, char** argv) { return kwintar::app::run(argc, argv); }
