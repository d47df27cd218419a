OziExplorer Track Point File Version 2.1 CREATED BY PINPLOT
WGS 84
Altitude is in Feet
Reserved 3
0,2,255,KF7XYZ-7              ,0,0,2,8421376
50
45.5050, -122.663333333333,0,   -777,, ,14:30
45.5043, -122.648833333333,0,   -777,, ,14:32
