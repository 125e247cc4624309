#pragma once
// The hourglass cursor for the life of the object, around a long job (loading, saving, a
// layout run).

#include "model/Services.h"

class BusyCursor {
public:
    BusyCursor() { MainWindow().SetBusyCursor(true); }
    ~BusyCursor() { Release(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // The normal cursor back before the object goes (before a message box).
    void Release()
    {
        if (held_)
            MainWindow().SetBusyCursor(false);
        held_ = false;
    }

private:
    bool held_ = true;
};
