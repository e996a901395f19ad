/*
 * Defines four asset makers that do nothing and write no output.
 */
#include "tools/assets/Recipes.h"
namespace assets {
void MakeUi(Output&) {}
void MakeLoading(Output&) {}
void MakeDisplay(Output&) {}
void MakeSounds(Output&) {}
}
