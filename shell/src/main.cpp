// Entry point of the Kwintar desktop shell.
#include "app/application.h"

int main() { return kwintar::app::run(); }
