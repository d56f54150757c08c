#pragma once
// Filled in with the QSL window.
