#pragma once
// The windows created after the main window at start-up.
#include "app/commentary_window.h"
#include "app/find_dialog.h"
#include "app/found_list.h"
#include "app/goto_dialog.h"
#include "app/not_found_prompt.h"
