/*
 * Passes pointer press and release into bikemove's shared brake flag.
 */
#include "vehicles/stop.h"

#include "vehicles/bikemove.h"

SY_REGISTER(stop) {}

void stop::onPointerDown() { bikemove::brake = true; }
void stop::onPointerUp() { bikemove::brake = false; }
