// properties.h: reading X properties. Every read of a client or root property
// goes through these helpers, which check the type and format and free the
// Xlib buffer before returning plain values.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

// Reads up to max_items 32-bit items of property prop of type req_type from w
// (deleting it when del). Returns false when the property is missing, of
// another type or format, or the window is gone; values are the items.
bool GetProperty32(Window w, Atom prop, Atom req_type, long max_items, bool del,
                   std::vector<long> &values);

// Like GetProperty32 for a property of any type: type is the type it has
// (None when missing). Returns false when missing, not of format 32, or the
// window is gone.
bool GetProperty32AnyType(Window w, Atom prop, long max_items, Atom *type,
                          std::vector<long> &values);

// Whether w still exists (a GetGeometry round trip that does not fail).
bool WindowExists(Window w);

// Whether WM_STATE on w says NormalState or IconicState: w is a client
// window that a manager (this one, or the instance before a restart) manages.
bool HasClientState(Window w);

// Reads an 8-bit string property of any type (STRING, COMPOUND_TEXT, ...) as
// raw bytes. Returns false when missing or not of format 8.
bool GetPropertyString(Window w, Atom prop, std::string &value);

// GetPropertyString that also gives the property's type (None when missing).
bool GetPropertyText(Window w, Atom prop, std::string &value, Atom *type);
