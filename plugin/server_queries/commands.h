// Client/server queries (70-72) and the server's answer (event -205): the
// handlers the command table calls.
#pragma once

#include "server_queries/server_query.h"
