#include "host/session.h"
#include "program/catalogue.h"

int main(int argc, char** argv) { return pc::run_session(sorttest::HEAPSRT2, argc, argv); }
