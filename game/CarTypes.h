#pragma once
// Registers the player car, input, traffic and crash behaviours of game/ with the type registry: the fields their
// templates and scenes set, the methods their controls call and the routines started by name.
void RegisterCarTypes();
