/*
 * Registers the variant as derived from TrackFill, whose contact handling it inherits.
 */
#include "course/TrackFill2.h"

SY_REGISTER_DERIVED(TrackFill2, TrackFill) {}
