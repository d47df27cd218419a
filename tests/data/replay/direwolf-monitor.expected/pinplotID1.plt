OziExplorer Track Point File Version 2.1 CREATED BY PINPLOT
WGS 84
Altitude is in Feet
Reserved 3
0,2,16711680, KF7ABC-9              ,0,0,2,8421376
50
45.5218, -122.677833333333,0,   -777,, ,14:34
