OziExplorer Track Point File Version 2.1 CREATED BY PINPLOT
WGS 84
Altitude is in Feet
Reserved 3
0,2,16711680,VK2XYZ-9              ,0,0,2,8421376
50
-33.8583, 151.213333333333,0,   -777,, ,14:31
-33.8603, 151.215833333333,0,   -777,, ,14:32
