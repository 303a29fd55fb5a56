// The vehicle records' table entries for the global overlap check.
#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"

namespace game {

namespace {

constexpr GuestGlobal kVehicleRecordGlobals[] = {g_vehicle_records, g_vehicle_race_records};

}  // namespace

GuestGlobals vehicle_record_globals() { return kVehicleRecordGlobals; }

}  // namespace game
