// korvanta: the desktop job-search window.
#include "UStartup.h"

int main(int argc, char** argv) {
  RunKorvanta(argc, argv);
}
