// handlers.h: the handler of every built-in command, in the order of the
// command table (commands/functions.cpp). Each is defined in the file of its
// subsystem.
#pragma once

#include "commands/functions.h"

// Declares one function per built-in command, all with the signature of CommandHandler so that
// table rows can point to them. ExecuteFunction finds the row for the first word and passes the
// rest of the line as action. It frees that string afterwards, so a handler must copy whatever it
// keeps.
TRESK_HANDLER(add_item_to_menu);
TRESK_HANDLER(add_item_to_func);
TRESK_HANDLER(AddModConfig);
TRESK_HANDLER(Bell);
TRESK_HANDLER(ButtonStyle);
TRESK_HANDLER(SetClick);
TRESK_HANDLER(close_function);
TRESK_HANDLER(SetColormapFocus);
TRESK_HANDLER(movecursor);
TRESK_HANDLER(SetStdColor);
TRESK_HANDLER(delete_function);
TRESK_HANDLER(SetDeskSize);
TRESK_HANDLER(changeDesks_func);
TRESK_HANDLER(destroy_menu);
TRESK_HANDLER(DestroyModConfig);
TRESK_HANDLER(destroy_function);
// A value of 1000 or more turns wrapping on and is divided by 1000: 100000 becomes 100, a full
// screen per step, with wrap.
TRESK_HANDLER(SetEdgeScroll);
TRESK_HANDLER(SetEdgeResistance);
TRESK_HANDLER(exec_function);
TRESK_HANDLER(exec_setup);
TRESK_HANDLER(focus_func);
// Also called directly for a word that is no built-in, with the whole expanded line; executeModule
// follows only if desperate is still true on return.
TRESK_HANDLER(ComplexFunction);
TRESK_HANDLER(goto_page_func);
TRESK_HANDLER(SetHiColor);
TRESK_HANDLER(iconify_function);
TRESK_HANDLER(LoadIconFont);
TRESK_HANDLER(setIconPath);
TRESK_HANDLER(ParseKeyEntry);
TRESK_HANDLER(lower_function);
TRESK_HANDLER(Maximize);
TRESK_HANDLER(SetMenuFont);
TRESK_HANDLER(SetMenuColors);
TRESK_HANDLER(staysup_func);
TRESK_HANDLER(setModulePath);
TRESK_HANDLER(executeModule);
TRESK_HANDLER(ParseMouseEntry);
TRESK_HANDLER(move_window);
TRESK_HANDLER(Nop_func);
TRESK_HANDLER(NextFunc);
TRESK_HANDLER(NoneFunc);
TRESK_HANDLER(SetOpaque);
TRESK_HANDLER(PipeRead);
TRESK_HANDLER(setPixmapPath);
TRESK_HANDLER(popup_func);
TRESK_HANDLER(PrevFunc);
TRESK_HANDLER(quit_func);
TRESK_HANDLER(quit_screen_func);
TRESK_HANDLER(raise_it_func);
TRESK_HANDLER(raiselower_func);
TRESK_HANDLER(raise_function);
TRESK_HANDLER(ReadFile);
TRESK_HANDLER(Recapture);
TRESK_HANDLER(refresh_function);
TRESK_HANDLER(resize_window);
TRESK_HANDLER(restart_function);
TRESK_HANDLER(module_zapper);
TRESK_HANDLER(scroll);
TRESK_HANDLER(SendStrToModule);
TRESK_HANDLER(SendDataToModule);
TRESK_HANDLER(send_list_func);
TRESK_HANDLER(set_mask_function);
TRESK_HANDLER(SetStickyColor);
TRESK_HANDLER(stick_function);
TRESK_HANDLER(ProcessNewStyle);
// Runs a nested event loop until a window whose name, class or resource name matches is mapped.
TRESK_HANDLER(wait_func);
TRESK_HANDLER(warp_func);
TRESK_HANDLER(LoadWindowFont);
TRESK_HANDLER(do_windowList);
TRESK_HANDLER(changeWindowsDesk);
TRESK_HANDLER(SetXOR);
TRESK_HANDLER(add_another_item);
