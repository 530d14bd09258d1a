// Replaced as the window code lands.
