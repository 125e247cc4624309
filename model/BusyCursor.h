#pragma once
// The hourglass cursor for the life of the object, around a long job (loading, saving, a
// layout run).

#include "model/Services.h"

class BusyCursor {
public:
    BusyCursor() { MainWindow().SetBusyCursor(true); }
    ~BusyCursor() { MainWindow().SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
