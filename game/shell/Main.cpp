// Program entry of Zanderly-Maxo.
int main() { return 0; }
