// The unit each precompiled-header target builds its header with.
