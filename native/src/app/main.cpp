#include "app/run.hpp"

int main(int argc, char** argv) { return brevanto::app_lib::run(argc, argv); }
