#include "program/catalogue.h"

int main(int argc, char** argv) { return sorttest::run_program(sorttest::HEAPSORT, argc, argv); }
