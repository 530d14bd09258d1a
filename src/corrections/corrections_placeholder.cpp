// Replaced as the corrections code lands.
